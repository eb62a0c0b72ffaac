#pragma once

#include <optional>
#include <string>

#include "module/models/article.hpp"
#include "platform/ui/widgets/stateless_widget.hpp"

namespace app {

// What an article row shows: title, abstract, topic chip and author line at the left, the cover
// at the right.
struct ArticleItemFields {
  std::string title;
  std::optional<std::string> subtitle;
  std::optional<std::string> topicName;
  bool isCircleAvatar = true;
  std::optional<std::string> authorAvatar;
  std::string authorLine;
  std::optional<std::string> coverUrl;
  std::string uri;

  bool operator==(const ArticleItemFields&) const = default;
};

// The row's texts for each article kind (notes, reviews, annotations, group topics, albums,
// episodes).
ArticleItemFields articleCellFields(const Article& article);

class ArticleItemCell : public ui::StatelessWidget {
 public:
  explicit ArticleItemCell(ArticleItemFields fields) : fields(std::move(fields)) {}
  ui::WidgetPtr build(ui::BuildContext& context) const override;

  ArticleItemFields fields;
};

}  // namespace app
