/*
 * Writes a blank units sheet, only under a free name. The name is checked and the bitmap bytes are
 * built before the folder is locked. The commit then adds the file with WhenTaken::Refuse, and a
 * taken-name error is reworded.
 */
#include "command/TemplateCommand.h"

#include "bitmap/BitmapWriter.h"
#include "command/BmpName.h"
#include "command/MaskLookup.h"
#include "errors/ErrorInfo.h"
#include "files/FileCommit.h"
#include "files/FileSystem.h"
#include "sheet/UnpackSpriteFile.h"

#include <cstddef>
#include <vector>

namespace tamblor {

TemplateOutcome WriteTemplate(const std::string& unitsPath) {
  CheckBmpName(unitsPath);
  const std::vector<std::byte> bytes = SerializeBitmap(BlankSheet());
  const std::string maskPath = MaskPathFor(unitsPath);
  TemplateOutcome outcome;
  try {
    NamingFailures(unitsPath, [&] {
      const FolderLock lock(unitsPath);
      // Reading this under the lock lets the caller say whether a mask already has the matching
      // name.
      outcome.maskThere = QueryMaskName(maskPath).kind != FileKind::Missing;
      FileCommit commit(FailureSource::OutputPath);
      outcome.leftFiles =
          commit.Commit([&] { commit.Add(unitsPath, WhenTaken::Refuse).Write(bytes); });
    });
  } catch (const ErrorInfo& error) {
    // The platform's text would not say that template never replaces.
    if (error.Number() == platform_errors::kFileExists) {
      // Only the file-exists error is replaced, with the same number and unitsPath but template's
      // own wording; any other error is rethrown unchanged.
      throw ErrorInfo(platform_errors::kFileExists, unitsPath, kTemplateExistsText);
    }
    throw;
  }
  return outcome;
}

} // namespace tamblor
