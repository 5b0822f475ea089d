#pragma once
// Making a screen's components as a form description reads: owner, name and (for controls)
// parent in one call. auto* panMenu = NewControl<TPanel>(this, "panMenu", this, alTop);
#include "platform/ui/Controls.h"

namespace mac {

template <typename T>
T* NewComponent(TComponent* owner, const char* name) {
  T* c = new T(owner);
  c->SetName(name);
  return c;
}

template <typename T>
T* NewControl(TComponent* owner, const char* name, TWinControl* parent, TAlign align = alNone) {
  T* c = NewComponent<T>(owner, name);
  c->SetParent(parent);
  if (align != alNone) c->SetAlign(align);
  return c;
}

}  // namespace mac
