/*
 * Builds the gateway's HTML pages and the Portuguese sentences whose wording includes a number.
 * The page functions each put together a body and pass it to Page, which wraps it in the shared
 * head and style. Escaping is done where a text enters the markup, so callers pass plain text, and
 * the sentences under texts are returned as plain text too.
 */
#include "gateway/Pages.h"

#include "platform/text/HtmlText.h"

namespace mac::gateway {
namespace {

// Only the title is escaped here; body goes in as markup, so whoever builds it must escape outside
// text first. Escaping it here would show the tags as text.
std::string Page(std::string_view title, const std::string& body) {
  return "<!DOCTYPE html>\n<html lang=\"pt-BR\"><head><meta charset=\"utf-8\">"
         "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">"
         "<title>" + HtmlEscaped(title) + "</title><style>"
         "body{font:14px Tahoma,Verdana,sans-serif;background:#d4d0c8;margin:0}"
         "main{background:#ece9d8;width:340px;margin:12vh auto;padding:16px 24px;border:1px solid #808080}"
         "h1{font-size:16px;margin:0 0 12px}label{display:block;margin:8px 0 2px}"
         "input[type=text],input[type=password]{width:100%;box-sizing:border-box;padding:3px}"
         "button{margin-top:12px;padding:3px 18px}.notice{border:1px solid #a00;background:#fee;padding:6px;"
         "margin-bottom:8px}</style></head><body><main>" + body + "</main></body></html>\n";
}

// An empty notice gives no paragraph at all, so the form appears without an empty red box.
std::string Notice(std::string_view notice) {
  return notice.empty() ? std::string() : "<p class=\"notice\" role=\"alert\">" + HtmlEscaped(notice) + "</p>";
}

}  // namespace

// The token travels in the hidden field named form and comes back with the post. The password
// field is never given a value, so only the name can be refilled.
std::string LoginPage(std::string_view notice, std::string_view formToken, std::string_view planner) {
  return Page("Planejamento de Bordo - Entrar",
              "<h1>Planejamento de Bordo</h1>" + Notice(notice) +
                  "<form method=\"post\" action=\"/login\"><input type=\"hidden\" name=\"form\" value=\"" +
                  HtmlEscaped(formToken) + "\">"
                  "<label for=\"planner\">Planejador</label>"
                  "<input type=\"text\" id=\"planner\" name=\"planner\" autocomplete=\"username\" autofocus "
                  "required value=\"" + HtmlEscaped(planner) + "\">"
                  "<label for=\"password\">Senha</label>"
                  "<input type=\"password\" id=\"password\" name=\"password\" autocomplete=\"current-password\" "
                  "required><button type=\"submit\">Entrar</button></form>");
}

std::string NoticePage(std::string_view title, std::string_view notice) {
  return Page(title, "<h1>" + HtmlEscaped(title) + "</h1>" + Notice(notice) + "<p><a href=\"/\">Voltar</a></p>");
}

std::string LogoutPage(std::string_view planner, std::string_view formToken) {
  return Page("Planejamento de Bordo - Sair",
              "<h1>Planejamento de Bordo</h1><p>Encerrar a sessão de " + HtmlEscaped(planner) +
                  "?</p><form method=\"post\" action=\"/logout\"><input type=\"hidden\" name=\"form\" value=\"" +
                  HtmlEscaped(formToken) + "\"><button type=\"submit\">Sair</button></form>"
                  "<p><a href=\"/\">Voltar</a></p>");
}

namespace texts {
// Only 1 takes the singular: 1 gives "1 segundo.", while 0 and 30 give "0 segundos." and "30
// segundos."
std::string TooManyAttempts(long long seconds) {
  return "Muitas tentativas sem sucesso. Tente de novo em " + std::to_string(seconds) +
         (seconds == 1 ? " segundo." : " segundos.");
}
std::string PlannerFull(std::size_t limit) {
  return "Você já tem " + std::to_string(limit) + (limit == 1 ? " sessão aberta" : " sessões abertas") +
         ", o máximo permitido. Saia de uma delas (/logout) ou feche-a e aguarde alguns minutos.";
}
std::string GatewayFull(std::size_t limit) {
  return "Todas as " + std::to_string(limit) + " sessões do servidor estão em uso. Tente de novo em alguns minutos.";
}
}  // namespace texts

}  // namespace mac::gateway
