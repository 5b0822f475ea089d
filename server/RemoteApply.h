#pragma once
// The remote apply: the pending changes of one client data set sent through one method.
#include <string>

namespace mac {

class TClientDataSet;
class TNetConnection;

// Nothing when the data set has no pending change. Otherwise shows the busy indicator
// (kind 1), sends the delta as the only argument, checks the result, hides the indicator and
// merges the change log when it is on. On any failure: hides the indicator, cancels every
// pending change of the data set and raises the same exception again.
void RemoteApply(TNetConnection& connection, const std::string& method, TClientDataSet& data);

}  // namespace mac
