#include "host/SetChildEnabled.h"

#include <algorithm>
#include <vector>

#include "platform/ui/Controls.h"

namespace mac {

namespace {

// Kept by the container (it owns it, so the memory goes with the container): the children
// that SetChildEnabled disabled and has not enabled again.
class TDisabledChildren : public TComponent {
public:
  using TComponent::TComponent;
  std::vector<TControl*> Controls;
};

TDisabledChildren& MemoryOf(TWinControl& container) {
  for (TComponent* c : container.Components())
    if (auto* memory = dynamic_cast<TDisabledChildren*>(c)) return *memory;
  return *new TDisabledChildren(&container);
}

}  // namespace

void SetChildEnabled(TWinControl* container, bool enabled) {
  if (!container) return;
  TDisabledChildren& memory = MemoryOf(*container);
  const std::vector<TControl*>& children = container->Controls();
  auto remembered = [&](TControl* c) {
    return std::find(memory.Controls.begin(), memory.Controls.end(), c) != memory.Controls.end();
  };
  // Forget controls that have left the container since.
  std::erase_if(memory.Controls, [&](TControl* c) {
    return std::find(children.begin(), children.end(), c) == children.end();
  });
  if (enabled) {
    for (TControl* c : children)
      if (remembered(c)) c->SetEnabled(true);
    memory.Controls.clear();
    return;
  }
  for (TControl* c : children)
    if (c->Enabled()) {
      c->SetEnabled(false);
      if (!remembered(c)) memory.Controls.push_back(c);
    }
}

}  // namespace mac
