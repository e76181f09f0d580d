#include "state/save_verifier.h"

#include "platform/device.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/prefs.h"

namespace eh {

void SaveVerifier::OnCreate() {
  PreferenceStore& store = prefs();
  // A store that has never passed this check starts from nothing.
  if (store.GetString("AppVersion", "empty") == "empty") store.DeleteAll();
  const std::string version = engine().device().appVersion;
  log().Info(version);
  store.SetString("AppVersion", version);
  store.Save();
  engine().LoadScene("Main");
}

}  // namespace eh
