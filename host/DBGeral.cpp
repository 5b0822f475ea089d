/*
 * Builds and wires the local connection, database and transaction under one owner, and withdraws
 * the global pointer when its module is destroyed.
 */
#include "host/DBGeral.h"

namespace mac {

TdtmDBGeral* dtmDBGeral = nullptr;

TdtmDBGeral::TdtmDBGeral(TComponent* owner, const std::string& databasePath)
    : TComponent(owner),
      adcGeral(new TLocalConnection(this)),
      dtbGeral(new TLocalDatabase(this)),
      ibtGeral(new TLocalTransaction(this)) {
  SetName("dtmDBGeral");
  adcGeral->SetName("adcGeral");
  dtbGeral->SetName("dtbGeral");
  ibtGeral->SetName("ibtGeral");
  dtbGeral->SetDatabaseName(databasePath);
  ibtGeral->SetDefaultDatabase(dtbGeral);
  adcGeral->SetDatabase(dtbGeral);
  adcGeral->SetTransaction(ibtGeral);
}

TdtmDBGeral::~TdtmDBGeral() {
  // A pointer to another instance is left as it is.
  if (dtmDBGeral == this) dtmDBGeral = nullptr;
}

}  // namespace mac
