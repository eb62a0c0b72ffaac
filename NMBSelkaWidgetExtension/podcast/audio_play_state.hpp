#pragma once

#include <cstdint>

namespace selka {

// The playback state of one episode, as the host application stores it.
enum class AudioPlayState : int { stop = 0, preparing = 1, playing = 2 };

// 1 preparing, 2 playing, every other integer stop: a stored state never fails to read.
constexpr AudioPlayState audioPlayStateFromRawValue(std::int64_t raw) {
  if (raw == 1) return AudioPlayState::preparing;
  if (raw == 2) return AudioPlayState::playing;
  return AudioPlayState::stop;
}

}  // namespace selka
