/*
 * Builds the stock light and dark themes and blends any two themes. Both factories start from the
 * member defaults of ThemeData and change what differs, and they share one set of text sizes and
 * weights. The blend starts as a copy of one side and then overwrites each colour and text style
 * with an interpolated one.
 */
#include "platform/ui/widgets/theme_data.hpp"

namespace ui {

namespace {
// Only the colour varies between callers, so switching between the stock themes leaves text sizes
// and weights alone.
TextTheme textThemeFor(Color c) {
  TextTheme t;
  t.titleLarge = TextStyle{.color = c, .fontSize = 22, .fontWeight = FontWeight::w400};
  t.titleMedium = TextStyle{.color = c, .fontSize = 16, .fontWeight = FontWeight::w500};
  t.bodyLarge = TextStyle{.color = c, .fontSize = 16, .fontWeight = FontWeight::w400};
  t.bodyMedium = TextStyle{.color = c, .fontSize = 14, .fontWeight = FontWeight::w400};
  t.bodySmall = TextStyle{.color = c, .fontSize = 12, .fontWeight = FontWeight::w400};
  t.labelLarge = TextStyle{.color = c, .fontSize = 14, .fontWeight = FontWeight::w500};
  return t;
}
Color lerpC(Color a, Color b, double t) { return Color::lerp(a, b, t); }
}  // namespace

ThemeData ThemeData::light() {
  // The member defaults are already the light colours. Only the text theme has to be filled in,
  // because its styles are default-constructed.
  ThemeData d;
  d.brightness = Brightness::light;
  d.textTheme = textThemeFor(Color(0xDD000000));
  return d;
}

ThemeData ThemeData::dark() {
  // Starts with the light defaults, so a field not set below keeps its light value, as
  // shadowColor, splashColor and highlightColor do. A new field whose default does not suit a dark
  // background needs a line here.
  ThemeData d;
  d.brightness = Brightness::dark;
  // The scheme has a brightness of its own, which has to agree with the one set on the theme.
  d.colorScheme = ColorScheme{.brightness = Brightness::dark,
                              .primary = Color(0xFF90CAF9),
                              .onPrimary = Color(0xFF000000),
                              .secondary = Color(0xFF03DAC6),
                              .onSecondary = Color(0xFF000000),
                              .surface = Color(0xFF121212),
                              .onSurface = Color(0xFFFFFFFF),
                              .background = Color(0xFF121212),
                              .onBackground = Color(0xFFFFFFFF),
                              .error = Color(0xFFCF6679),
                              .onError = Color(0xFF000000)};
  d.primaryColor = Color(0xFF212121);
  d.scaffoldBackgroundColor = Color(0xFF303030);
  d.canvasColor = Color(0xFF303030);
  d.cardColor = Color(0xFF424242);
  d.dividerColor = Color(0x1FFFFFFF);
  d.hintColor = Color(0x99FFFFFF);
  d.disabledColor = Color(0x62FFFFFF);
  d.iconColor = Color(0xFFFFFFFF);
  d.textTheme = textThemeFor(Color(0xFFFFFFFF));
  return d;
}

ThemeData ThemeData::lerp(const ThemeData& a, const ThemeData& b, double t) {
  // The copy decides the fields that are not interpolated below, namely the two brightness values.
  // They switch at the midpoint: t = 0.49 keeps a's and t = 0.5 takes b's. A colour or style added
  // to ThemeData would switch the same way until it gets its own line.
  ThemeData r = t < 0.5 ? a : b;
  r.primaryColor = lerpC(a.primaryColor, b.primaryColor, t);
  r.scaffoldBackgroundColor = lerpC(a.scaffoldBackgroundColor, b.scaffoldBackgroundColor, t);
  r.canvasColor = lerpC(a.canvasColor, b.canvasColor, t);
  r.cardColor = lerpC(a.cardColor, b.cardColor, t);
  r.dividerColor = lerpC(a.dividerColor, b.dividerColor, t);
  r.shadowColor = lerpC(a.shadowColor, b.shadowColor, t);
  r.splashColor = lerpC(a.splashColor, b.splashColor, t);
  r.highlightColor = lerpC(a.highlightColor, b.highlightColor, t);
  r.hintColor = lerpC(a.hintColor, b.hintColor, t);
  r.disabledColor = lerpC(a.disabledColor, b.disabledColor, t);
  r.iconColor = lerpC(a.iconColor, b.iconColor, t);
  // Refers to the scheme inside the copy, so the writes below leave a and b unchanged.
  auto& cs = r.colorScheme;
  const auto &x = a.colorScheme, &y = b.colorScheme;
  cs.primary = lerpC(x.primary, y.primary, t);
  cs.onPrimary = lerpC(x.onPrimary, y.onPrimary, t);
  cs.secondary = lerpC(x.secondary, y.secondary, t);
  cs.onSecondary = lerpC(x.onSecondary, y.onSecondary, t);
  cs.surface = lerpC(x.surface, y.surface, t);
  cs.onSurface = lerpC(x.onSurface, y.onSurface, t);
  cs.background = lerpC(x.background, y.background, t);
  cs.onBackground = lerpC(x.onBackground, y.onBackground, t);
  cs.error = lerpC(x.error, y.error, t);
  cs.onError = lerpC(x.onError, y.onError, t);
  auto& tt = r.textTheme;
  // The ui:: is needed: inside this member function a plain lerp would find ThemeData::lerp, which
  // hides the function for text styles.
  tt.titleLarge = ui::lerp(a.textTheme.titleLarge, b.textTheme.titleLarge, t);
  tt.titleMedium = ui::lerp(a.textTheme.titleMedium, b.textTheme.titleMedium, t);
  tt.bodyLarge = ui::lerp(a.textTheme.bodyLarge, b.textTheme.bodyLarge, t);
  tt.bodyMedium = ui::lerp(a.textTheme.bodyMedium, b.textTheme.bodyMedium, t);
  tt.bodySmall = ui::lerp(a.textTheme.bodySmall, b.textTheme.bodySmall, t);
  tt.labelLarge = ui::lerp(a.textTheme.labelLarge, b.textTheme.labelLarge, t);
  return r;
}

}  // namespace ui
