/*
 * Keeps one process-wide fault hook, which tests set and the file layer asks before each system
 * call.
 */
#include "common/FileFaults.h"

#include <utility>

namespace tamblor {

namespace {

FileFaultHook& Hook() {
  static FileFaultHook hook;
  return hook;
}

} // namespace

void SetFileFaultHook(FileFaultHook hook) {
  Hook() = std::move(hook);
}

int InjectedFault(FileCall call) {
  const FileFaultHook& hook = Hook();
  // With no hook set this returns 0, so the call goes ahead.
  return hook ? hook(call) : 0;
}

} // namespace tamblor
