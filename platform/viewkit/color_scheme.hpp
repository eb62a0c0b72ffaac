#pragma once

namespace viewkit {

enum class ColorScheme { light, dark };

}  // namespace viewkit
