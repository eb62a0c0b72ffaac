/*
 * Draws the bar that the medium and large faces put above their rows, filling whatever frame the
 * face gives it. Its texts are fixed here and do not come from the payload. The spacer holds title
 * and update note at least apart and moves the note and arrow to the trailing end.
 */
#include "NMBSelkaWidgetExtension/hot_rank/medium_header_view.hpp"

#include "platform/viewkit/geometry_reader.hpp"
#include "platform/viewkit/image.hpp"
#include "platform/viewkit/stacks.hpp"
#include "platform/viewkit/text.hpp"

namespace selka {

viewkit::AnyView MediumHeaderView::body(const viewkit::EnvironmentValues&) const {
  using namespace viewkit;
  return GeometryReader([mask = maskColor](const GeometryProxy& proxy) {
    const ui::Color white(0xFFFFFFFF);
    // The frame is set before the background so that the mask covers the whole bar. Both faces lay
    // palette.dark behind it, which a half-black mask then dims.
    return ViewList{
        HStack(
            VerticalAlignment::center, std::nullopt,
            ViewList{
                Image::named("ic_ranking_s").padding(Edges::leading(), 15),
                Text("栗坊实时热门书影音")
                    .foregroundColor(white)
                    .font(Font::system(13, Font::Weight::medium))
                    .lineLimit(1)
                    .layoutPriority(1),
                Spacer(10),
                Text("每小时更新").font(Font::system(11)).foregroundColor(white.withOpacity(0.5)),
                Image::named("ic_arrow_forward_xs")
                    .renderingMode(Image::TemplateRenderingMode::template_)
                    .foregroundColor(white.withOpacity(0.5))
                    .padding(Edges::trailing(), 15)})
            .frame({.width = proxy.size.width, .height = proxy.size.height})
            .background(mask)};
  });
}

}  // namespace selka
