/*
 * Renders the sprite file once at scale 1 and lets the caller's encoder enlarge and encode it. The
 * bytes are then written at outputPath under its folder's lock, after the input-as-output and
 * already-exists checks.
 */
#include "command/PreviewCommand.h"

#include "command/OutputRules.h"
#include "errors/ErrorInfo.h"
#include "files/FileCommit.h"
#include "files/FileSystem.h"
#include "spritefile/SpriteFileReader.h"

#include <utility>

namespace tamblor {

namespace {

constexpr const char* kCommandName = "preview";

} // namespace

PreviewOutcome WritePreview(const std::string& spritePath, const std::string& outputPath,
                            const PreviewOptions& options, bool force,
                            const PictureEncoder& encode) {
  // Drawn at scale 1 and enlarged by the encoder: the enlarged picture
  // (66 MB at scale 8) need never be held.
  const RgbImage sheet =
      RenderPreview(ReadSpriteFile(spritePath), {.scale = 1, .showMask = options.showMask});
  const std::vector<std::byte> picture = encode(sheet, options.scale);
  LeftFiles left;
  // Every failure inside this block is reported with outputPath as its source.
  NamingFailures(outputPath, [&] {
    // The lock covers both the query and the commit, so the state of the name checked here is what
    // the commit sees.
    const FolderLock lock(outputPath);
    const FileState target = QueryName(outputPath);
    RefuseInputAsOutput(outputPath, target, spritePath, kPreviewIsInputText);
    if (!force && target.kind != FileKind::Missing) {
      throw ErrorInfo(platform_errors::kFileExists, outputPath,
                      ExistsWithoutForceText(kCommandName));
    }
    FileCommit commit(FailureSource::OutputPath);
    left = commit.Commit([&] {
      commit.Add(outputPath, force ? WhenTaken::Replace : WhenTaken::Refuse).Write(picture);
    });
  });
  // The size reported is the enlarged one: a 100 × 50 sheet at scale 8 gives 800 × 400.
  return {sheet.width * options.scale, sheet.height * options.scale, std::move(left)};
}

} // namespace tamblor
