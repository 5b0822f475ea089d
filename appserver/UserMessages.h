#pragma once
// What the server tells the user to do when a call fails for a reason other than the data
// the user typed: every error text a client may show ends with one of these.
namespace mac::appserver::advice {

// The client asked for something this server does not serve in that form.
inline constexpr const char* kVersions =
    "o módulo e o servidor de aplicação podem ser de versões diferentes: avise o suporte.";
// A failure of the server or its database that may pass.
inline constexpr const char* kTryAgain = "tente de novo e, se a falha continuar, avise o suporte.";

}  // namespace mac::appserver::advice
