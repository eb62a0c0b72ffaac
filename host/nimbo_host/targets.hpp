#pragma once
// What a person can name on the screen beyond plain text widgets: a span of rich text by its
// text, an icon by its asset name, a control by its label, a text field by what it holds.
#include <string>
#include <vector>

#include "platform/ui/foundation/geometry.hpp"

namespace ui {
class Element;
class ImageProvider;
class RenderBox;
}  // namespace ui

namespace host {

// A laid-out thing named `name`, and the part of its box that shows it.
struct NamedTarget {
  ui::Element* element;
  ui::RenderBox* box;
  ui::Rect rect;  // in the box's coordinates
};

// Text widgets whose text is `name`; rich texts whose text, or one of whose spans' text, is
// `name` (spaces at the ends do not count); images whose asset name is `name` (the name the
// module asked for, with or without its folder and extension: "ic_arrow_back",
// "assets/images/ic_empty.png" or "ic_empty"); controls whose semantics label is `name`; text
// fields that hold `name`. In tree order, laid out ones only.
std::vector<NamedTarget> targetsNamed(const std::string& name);

// Whether an image provider shows the asset `name` (as above).
bool showsAsset(const ui::ImageProvider& image, const std::string& name);

// Lines of the screen other than plain text widgets: rich texts (inline widgets left out) and
// text fields ("[field] what it holds"), each with its box's top-left in view coordinates.
struct PlacedLine {
  ui::Offset at;
  std::string text;
};
std::vector<PlacedLine> richTextAndFieldLines();

}  // namespace host
