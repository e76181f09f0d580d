/*
 * Cycles an index through a colour list on a timer and eases two materials towards the chosen
 * colour every frame.
 */
#include "blackhole/background_color_changer.h"

#include "platform/time.h"

namespace eh {

void BackgroundColorChanger::OnFrame() {
  const float dt = time().deltaTime();
  curTime += dt;
  if (curTime >= timeBetweenColors) {
    ++curColor;
    curTime = 0.f;
    if (curColor >= static_cast<int>(colorList.size())) curColor = 0;
  }
  // Nothing to head for without colours.
  if (colorList.empty()) return;
  // A 0.02 s frame closes 2% of the gap; the clamp stops a frame longer than a second from
  // overshooting.
  const float k = Clamp01(dt);
  const int last = static_cast<int>(colorList.size()) - 1;
  // The list can be replaced by a shorter one between switches, leaving curColor past its end.
  const Color target = colorList[static_cast<size_t>(ClampInt(curColor, 0, last))];

  if (meshRenderer && meshRenderer->material) {
    Material* m = meshRenderer->material;
    const Color current = m->GetColor("_EmissionColor");
    m->SetColor("_EmissionColor", current + (target - current) * k);
  }
  if (particleSystem && particleSystem->material) {
    Material* m = particleSystem->material;
    const Color current = m->GetColor("_BaseColor");
    m->SetColor("_BaseColor", current + (target * 0.5f - current) * k);
  }
}

}  // namespace eh
