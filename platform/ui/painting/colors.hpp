/*
 * Defines compile-time colour constants as 0xAARRGGBB. The number after black or white is the
 * approximate alpha in percent: black54 has 0x8A, and 138 / 255 is about 0.54. Opacity comes from
 * that byte, so black12 holds 31 / 255 and does not equal black.withOpacity(0.12).
 */
#pragma once
// Named colours of the toolkit.
#include "platform/ui/painting/color.hpp"

namespace ui::Colors {

inline constexpr Color transparent{0x00000000};
inline constexpr Color black{0xFF000000};
inline constexpr Color black87{0xDD000000};
inline constexpr Color black54{0x8A000000};
inline constexpr Color black45{0x73000000};
inline constexpr Color black38{0x61000000};
inline constexpr Color black26{0x42000000};
inline constexpr Color black12{0x1F000000};
inline constexpr Color white{0xFFFFFFFF};
inline constexpr Color white70{0xB3FFFFFF};
inline constexpr Color white60{0x99FFFFFF};
inline constexpr Color white54{0x8AFFFFFF};
// Its alpha is one step above that of black38, 98 against 97.
inline constexpr Color white38{0x62FFFFFF};
inline constexpr Color white30{0x4DFFFFFF};
inline constexpr Color white24{0x3DFFFFFF};
inline constexpr Color white12{0x1FFFFFFF};
inline constexpr Color white10{0x1AFFFFFF};
inline constexpr Color red{0xFFF44336};
inline constexpr Color green{0xFF4CAF50};
inline constexpr Color blue{0xFF2196F3};
inline constexpr Color grey{0xFF9E9E9E};
inline constexpr Color orange{0xFFFF9800};
inline constexpr Color yellow{0xFFFFEB3B};

}  // namespace ui::Colors
