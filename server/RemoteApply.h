#pragma once
// The remote apply: the pending changes of one client data set sent through one method.
#include <string>

namespace mac {

class TClientDataSet;
class TNetConnection;

// The note of a failed save of one row: what became of the change.
inline constexpr const char* kNothingSaved = "Nada foi gravado: o valor anterior foi restaurado.";

// Nothing when the data set has no pending change. Otherwise shows the busy indicator
// (kind 1), sends the delta as the only argument, checks the result, hides the indicator and
// merges the change log when it is on. On any failure: hides the indicator, cancels every
// pending change of the data set and raises the exception again; a server failure with the
// note, when one is given, added on a line of its own.
void RemoteApply(TNetConnection& connection, const std::string& method, TClientDataSet& data,
                 const std::string& failureNote = {});

}  // namespace mac
