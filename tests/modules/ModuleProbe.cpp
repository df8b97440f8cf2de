// Built by the module link tests only: a file that includes a header of the
// sheet module and uses it.
#include "sheet/GenerateSpriteFile.h"

namespace tamblor::test {

GenerationOptions ProbeOptions() {
  return GenerationOptions{};
}

} // namespace tamblor::test
