#pragma once
// The gateway's own pages: the login form and the notices a planner may see before the
// application's page (wrong password, too many attempts, sessions full, session ended).
#include <string>
#include <string_view>

namespace mac::gateway {

// The login form, with its token and a notice above it when `notice` is not empty; `planner`
// refills the name field. Every text put in is escaped.
std::string LoginPage(std::string_view notice, std::string_view formToken, std::string_view planner = {});
// A page with a notice and a link back to the start.
std::string NoticePage(std::string_view title, std::string_view notice);
// The confirmation form of /logout, with its token.
std::string LogoutPage(std::string_view planner, std::string_view formToken);

// The texts planners read.
namespace texts {
inline constexpr std::string_view kWrongLogin = "Planejador ou senha incorretos.";
inline constexpr std::string_view kSessionEnded = "Sua sessão foi encerrada.";
inline constexpr std::string_view kLoginExpired = "Sua sessão expirou. Entre novamente.";
inline constexpr std::string_view kEndedIdle = "Sua sessão foi encerrada por falta de uso. Entre novamente.";
inline constexpr std::string_view kEndedElsewhere = "Sua sessão foi encerrada em outra janela. Entre novamente.";
inline constexpr std::string_view kEndedLeft = "Você saiu do Planejamento de Bordo. Entre novamente.";
inline constexpr std::string_view kEndedRemoved = "Sua sessão foi encerrada: o planejador não tem mais acesso.";
inline constexpr std::string_view kLeaving =
    "Saindo do Planejamento de Bordo. Se houver alterações em edição, responda na janela da sessão.";
inline constexpr std::string_view kCannotStart = "Não foi possível iniciar a sessão. Tente de novo em instantes.";
inline constexpr std::string_view kStopping = "O servidor de sessões está sendo encerrado. Tente de novo em instantes.";
inline constexpr std::string_view kLoginsBusy = "Muitas entradas ao mesmo tempo. Tente de novo em instantes.";
inline constexpr std::string_view kLoginFormStale =
    "O formulário de entrada expirou ou veio de outra página. Entre novamente.";
inline constexpr std::string_view kForeignPage = "O pedido veio de outra página e foi recusado.";
std::string TooManyAttempts(long long seconds);
std::string PlannerFull(std::size_t limit);
std::string GatewayFull(std::size_t limit);
}  // namespace texts

}  // namespace mac::gateway
