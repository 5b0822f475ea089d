#pragma once
// Components with owners and names. An owner frees what it owns, last created first.
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Types.h"

namespace mac {

class TComponent : public TObject {
public:
  explicit TComponent(TComponent* owner);
  ~TComponent() override;
  TComponent(const TComponent&) = delete;
  TComponent& operator=(const TComponent&) = delete;

  TComponent* Owner() const { return owner_; }
  const std::string& Name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }
  // The owned component of that name (without regard to case), or null.
  TComponent* FindComponent(std::string_view name) const;
  const std::vector<TComponent*>& Components() const { return components_; }
  int ComponentCount() const { return static_cast<int>(components_.size()); }

  // Set while the destructor chain runs, so that components can skip notifications.
  bool Destroying() const { return destroying_; }

protected:
  // Called on the owner when a component it owns is being destroyed.
  virtual void Notification(TComponent* component);
  void BeginDestroy() { destroying_ = true; }

private:
  void RemoveComponent(TComponent* c);
  TComponent* owner_;
  std::string name_;
  std::vector<TComponent*> components_;
  bool destroying_ = false;
};

}  // namespace mac
