#pragma once
// How script steps find what they name. A NAME is looked up in the active form first (the
// form itself, then what it owns, depth first: controls, menu items, data sets, fields), then
// in the other forms the same way, newest first, then among the components the application
// owns. Names match without regard to case.
#include <string>
#include <string_view>

#include "platform/core/Component.h"

namespace mac::hostapp::script {

TComponent* FindNamed(std::string_view name);

// A NAME with a part after its first dot ("dbnPadrao.Next", "dbgSubGrupo.ellipsis",
// "dbgSubGrupo.IDPROPSGPROD"); Part is empty for a plain NAME.
struct QualifiedName {
  std::string Owner;
  std::string Part;
};
QualifiedName SplitQualified(std::string_view name);

// The name of a component for the transcript: its Name, or "(unnamed)".
std::string DisplayName(const TComponent* c);

}  // namespace mac::hostapp::script
