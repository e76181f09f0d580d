#include "state/save_verifier.h"

#include "platform/device.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/prefs.h"
#include "state/save_keys.h"

namespace eh {

void SaveVerifier::OnCreate() {
  PreferenceStore& store = prefs();
  // A store that has never passed this check starts from nothing. A damaged
  // save whose lost lines may have held the version is not such a store: it
  // keeps what could be read.
  const SaveKey& appVersion = save_keys::AppVersion();
  if (appVersion.ReadText(store) == appVersion.textDefault()) {
    if (store.MayHaveLost(appVersion.name())) {
      log().Warning("the saved version was lost to damage; keeping the rest of the save");
    } else {
      store.DeleteAll();
    }
  }
  const std::string version = engine().device().appVersion;
  log().Info(version);
  appVersion.WriteText(store, version);
  store.Save();
  engine().LoadScene("Main");
}

}  // namespace eh
