#pragma once

namespace host {

// The process's peak resident memory (VmHWM) in MB; negative when the kernel does not tell.
double peakResidentMB();

// The process's peak memory less the file-backed pages resident now (libraries, fonts, data
// files: clean pages the system can drop and does not count against an extension's limit), in
// MB: the peak of what the process itself wrote. An estimate, since file pages rarely leave;
// negative when the kernel does not tell.
double peakDirtyEstimateMB();

// Private dirty memory in MB, as the phone counts an extension against its limit: pages this
// process wrote that no other process shares. Negative when the kernel does not tell.
double privateDirtyMB();

}  // namespace host
