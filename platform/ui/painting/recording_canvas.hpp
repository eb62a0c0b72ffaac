#pragma once
// A canvas that records what is drawn. Each drawing command keeps the transform, the clip bounds
// and the layer opacity in force when it was issued, so tests can ask where and how things were
// painted; replay() sends the same calls to another canvas.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/painting/canvas.hpp"

namespace ui {

class RecordingCanvas final : public Canvas {
 public:
  enum class Op {
    save,
    saveLayer,
    restore,
    translate,
    scale,
    rotate,
    transform,
    clipRect,
    clipRRect,
    clipPath,
    drawColor,
    drawRect,
    drawRRect,
    drawDRRect,
    drawOval,
    drawCircle,
    drawLine,
    drawArc,
    drawPath,
    drawShadow,
    drawImageRect,
    drawParagraph
  };
  struct Command {
    Op op;
    // Geometry (which fields are used depends on op).
    Rect rect = {};
    RRect rrect = {};
    RRect inner = {};
    Offset p1 = {};
    Offset p2 = {};
    double a = 0;       // radius, angle, sx, rotation, elevation
    double b = 0;       // sweep, sy
    bool flag = false;  // useCenter, transparentOccluder, antiAlias
    ClipOp clipOp = ClipOp::intersect;
    BlendMode blendMode = BlendMode::srcOver;
    Color color = {};
    Path path = {};
    Matrix4 matrix = {};
    std::optional<Rect> layerBounds = {};
    Paint paint = {};
    std::shared_ptr<const Bitmap> image = {};
    std::shared_ptr<const Paragraph> paragraph = {};
    // State when the command was issued.
    Matrix4 ctm = {};
    std::optional<Rect> clipBounds = {};  // device space; none = unclipped
    double opacity = 1;                   // product of enclosing layer alphas

    bool isDraw() const { return op >= Op::drawColor; }
    // Bounds in device space of what a drawing command covers (before clipping).
    Rect deviceBounds() const;
    // The paragraph's text for drawParagraph, "" otherwise.
    std::string text() const;
  };

  RecordingCanvas();

  void save() override;
  void saveLayer(const std::optional<Rect>& bounds, const Paint& paint) override;
  void restore() override;
  int getSaveCount() const override { return static_cast<int>(stack_.size()); }
  void translate(double dx, double dy) override;
  void scale(double sx, double sy) override;
  void rotate(double radians) override;
  void transform(const Matrix4& matrix) override;
  void clipRect(const Rect& rect, ClipOp op, bool antiAlias) override;
  void clipRRect(const RRect& rrect, bool antiAlias) override;
  void clipPath(const Path& path, bool antiAlias) override;
  void drawColor(Color color, BlendMode mode) override;
  void drawRect(const Rect& rect, const Paint& paint) override;
  void drawRRect(const RRect& rrect, const Paint& paint) override;
  void drawDRRect(const RRect& outer, const RRect& inner, const Paint& paint) override;
  void drawOval(const Rect& rect, const Paint& paint) override;
  void drawCircle(Offset center, double radius, const Paint& paint) override;
  void drawLine(Offset p1, Offset p2, const Paint& paint) override;
  void drawArc(const Rect& rect, double startAngle, double sweepAngle, bool useCenter,
               const Paint& paint) override;
  void drawPath(const Path& path, const Paint& paint) override;
  void drawShadow(const Path& path, Color color, double elevation,
                  bool transparentOccluder) override;
  void drawImageRect(const std::shared_ptr<const Bitmap>& image, const Rect& src, const Rect& dst,
                     const Paint& paint) override;
  void drawParagraph(const std::shared_ptr<const Paragraph>& paragraph, Offset offset) override;

  const std::vector<Command>& commands() const { return commands_; }
  // Only the drawing commands, in order.
  std::vector<const Command*> drawCommands() const;
  // Sends every recorded call to another canvas.
  void replay(Canvas& target) const;
  void clear();

 private:
  struct State {
    Matrix4 ctm;
    std::optional<Rect> clip;
    double opacity = 1;
  };
  Command& record(Op op);
  void clipDevice(const Rect& localBounds);

  std::vector<Command> commands_;
  std::vector<State> stack_;
  State current_;
};

}  // namespace ui
