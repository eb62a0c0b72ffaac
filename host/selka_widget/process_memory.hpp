#pragma once

namespace host {

// The process's peak resident memory (VmHWM) in MB; negative when the kernel does not tell.
double peakResidentMB();

// Private dirty memory in MB, as the phone counts an extension against its limit: pages this
// process wrote that no other process shares. Negative when the kernel does not tell.
double privateDirtyMB();

}  // namespace host
