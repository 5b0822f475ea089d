#pragma once
// The host's data module: the local database connection that the host's queries use.
#include <string>

#include "host/LocalDatabase.h"
#include "platform/core/Component.h"

namespace mac {

class TdtmDBGeral : public TComponent {
public:
  // The components are wired to each other: adcGeral runs on dtbGeral inside ibtGeral.
  explicit TdtmDBGeral(TComponent* owner, const std::string& databasePath = {});
  ~TdtmDBGeral() override;

  TLocalConnection* adcGeral;
  TLocalDatabase* dtbGeral;
  TLocalTransaction* ibtGeral;
};

// The host's instance, created by the host program with the path of its local database.
// Queries that name no connection of their own run on its adcGeral.
extern TdtmDBGeral* dtmDBGeral;

}  // namespace mac
