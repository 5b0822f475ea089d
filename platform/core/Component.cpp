/*
 * Keeps the ownership tree of components: construction adds a component to its owner's list, and
 * destruction frees what it owns and then leaves its own owner.
 */
#include "platform/core/Component.h"

#include <algorithm>

#include "platform/text/Utf8.h"

namespace mac {

TComponent::TComponent(TComponent* owner) : owner_(owner) {
  if (owner_) owner_->components_.push_back(this);
}

TComponent::~TComponent() {
  destroying_ = true;
  while (!components_.empty()) {
    TComponent* last = components_.back();
    components_.pop_back();
    // Cleared before the delete, so the child's destructor does not call back into this
    // half-destroyed owner.
    last->owner_ = nullptr;
    delete last;
  }
  if (owner_) owner_->RemoveComponent(this);
}

TComponent* TComponent::FindComponent(std::string_view name) const {
  for (TComponent* c : components_)
    if (SameText(c->name_, name)) return c;
  return nullptr;
}

void TComponent::Notification(TComponent*) {}

void TComponent::RemoveComponent(TComponent* c) {
  auto it = std::find(components_.begin(), components_.end(), c);
  if (it != components_.end()) components_.erase(it);
  Notification(c);
}

}  // namespace mac
