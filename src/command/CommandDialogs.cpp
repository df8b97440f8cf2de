/*
 * Runs one command's body with the front end's controls disabled, and turns any std::exception
 * into an error box and the Failed outcome.
 */
#include "command/CommandDialogs.h"

#include "command/ShownFailure.h"

#include <exception>
#include <optional>

namespace tamblor {

CommandOutcome RunShowingErrors(CommandDialogs& dialogs,
                                const std::function<CommandOutcome()>& body) {
  dialogs.SetControlsEnabled(false);
  std::optional<ErrorInfo> pending;
  CommandOutcome outcome = CommandOutcome::Failed;
  try {
    outcome = body();
  } catch (const std::exception& failure) {
    // The error is held until the controls are enabled again, and outcome stays Failed.
    pending = ShownFailure(failure);
  }
  dialogs.SetControlsEnabled(true);
  if (pending) {
    dialogs.ShowError(*pending);
  }
  return outcome;
}

} // namespace tamblor
