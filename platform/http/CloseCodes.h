#pragma once
// The codes a session's WebSocket is closed with and the texts the page shows for them, one
// table for the host's browser front end and for the gateway, which passes the host's codes on
// to the browser: no code may mean two things. A page closed with any of them stops
// reconnecting and shows the text.
#include <cstdint>

namespace mac::http {

struct CloseNotice {
  std::uint16_t Code;
  const char* Reason;
};

namespace close_notice {
// The host's (4000-4099).
inline constexpr CloseNotice kHostLeft{4000, "O Planejamento de Bordo foi encerrado."};
inline constexpr CloseNotice kReplaced{4001, "Esta sessão foi aberta em outra janela do navegador."};
// Either side, whichever read the message first.
inline constexpr CloseNotice kMessageTooLarge{4002, "A página enviou uma mensagem maior que o limite e foi desconectada. "
                                                    "A sessão continua: recarregue a página."};
// The gateway's (4100-4199).
inline constexpr CloseNotice kProcessEnded{4100, "A sessão terminou inesperadamente. Recarregue a página para começar de novo."};
inline constexpr CloseNotice kSessionExpired{4101, "Sua sessão expirou. Recarregue a página para entrar de novo."};
inline constexpr CloseNotice kSessionClosed{4102, "Sua sessão foi encerrada. Recarregue a página para entrar de novo."};
inline constexpr CloseNotice kCannotStart{4103, "Não foi possível iniciar a sessão. Recarregue a página para tentar de novo."};
inline constexpr CloseNotice kTooManyTasks{4104, "A sessão passou do limite de processos e foi encerrada. Recarregue a página."};
}  // namespace close_notice

}  // namespace mac::http
