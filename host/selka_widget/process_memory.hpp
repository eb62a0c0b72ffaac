#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace host {

// The process's peak resident memory (VmHWM) in MB; negative when the kernel does not tell.
double peakResidentMB();

// The process's peak memory less the file-backed pages resident now (libraries, fonts, data
// files: clean pages the system can drop and does not count against an extension's limit), in
// MB: the peak of what the process itself wrote. An estimate, since file pages rarely leave;
// negative when the kernel does not tell, or under a sanitizer whose shadow pages it would count.
double peakDirtyEstimateMB();

// The widget's peak with the work the phone's extension does not do left out: the runner's own
// pictures of the widget (the phone's system draws them in a process of its own). The picture
// is drawn between pause() and resume(): pause() takes the peak so far, resume() hands the
// memory the picture freed back to the system and starts a new high-water mark from what is
// resident then, so the picture's pages count in neither.
class PeakMeter {
 public:
  void pause();
  void resume();
  // The highest of the measured stretches (taken now for the one running).
  double peakResidentMB() const;
  double peakDirtyEstimateMB() const;

 private:
  double resident_ = -1;
  double dirty_ = -1;
};

// The `== problems` line of a run whose written memory went past the ceiling the system sets for
// `who` ("a widget", "a share extension"); none within it, or when the kernel did not tell.
std::optional<std::string> memoryPastCeiling(double writtenMB, double ceilingMB,
                                             std::string_view who);

// Private dirty memory in MB, as the phone counts an extension against its limit: pages this
// process wrote that no other process shares. Negative when the kernel does not tell.
double privateDirtyMB();

}  // namespace host
