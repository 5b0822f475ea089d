#include "hostapp/script/NameLookup.h"

#include "platform/text/Utf8.h"
#include "platform/ui/Forms.h"

namespace mac::hostapp::script {
namespace {

// The component itself or one it owns, directly or through what it owns.
TComponent* FindInOwnership(TComponent* root, std::string_view name) {
  if (SameText(root->Name(), name)) return root;
  if (TComponent* direct = root->FindComponent(name)) return direct;
  for (TComponent* child : root->Components())
    if (TComponent* found = FindInOwnership(child, name)) return found;
  return nullptr;
}

}  // namespace

TComponent* FindNamed(std::string_view name) {
  if (name.empty()) return nullptr;
  TApplication& app = Application();
  TForm* active = app.ActiveForm();
  if (active)
    if (TComponent* found = FindInOwnership(active, name)) return found;
  // A hidden form (also one closed and waiting to be freed) is not open for the user.
  const auto& forms = app.Forms();
  for (auto it = forms.rbegin(); it != forms.rend(); ++it)
    if (*it != active && (*it)->Visible())
      if (TComponent* found = FindInOwnership(*it, name)) return found;
  for (TComponent* c : app.Components()) {
    if (dynamic_cast<TForm*>(c)) continue;
    if (TComponent* found = FindInOwnership(c, name)) return found;
  }
  return nullptr;
}

QualifiedName SplitQualified(std::string_view name) {
  const auto dot = name.find('.');
  if (dot == std::string_view::npos) return {std::string(name), {}};
  return {std::string(name.substr(0, dot)), std::string(name.substr(dot + 1))};
}

std::string DisplayName(const TComponent* c) {
  if (!c) return "none";
  if (!c->Name().empty()) return c->Name();
  return "(unnamed)";
}

}  // namespace mac::hostapp::script
