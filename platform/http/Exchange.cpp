/*
 * Settles each request once: answering, handing over the socket and dropping all compete for
 * answered_, and just the first goes on to the connection. The exchange shares ownership of the
 * connection, so that it is still there for a late answer, and destruction counts as a drop.
 */
#include "platform/http/Exchange.h"

#include "platform/http/Connection.h"

namespace mac::http {

namespace {

template <class Protocol>
void HandOverAs(Connection& connection, std::function<void(typename Protocol::socket)> take) {
  connection.HandOver([take = std::move(take)](StreamSocket socket) {
    if (auto typed = Retyped<Protocol>(std::move(socket))) take(std::move(*typed));
  });
}

}  // namespace

// Just a reference to peer is kept, so it must outlive the exchange.
Exchange::Exchange(std::shared_ptr<Connection> connection, Request request, const Peer& peer)
    : connection_(std::move(connection)), request_(std::move(request)), peer_(peer) {}

Exchange::~Exchange() { Drop(); }

void Exchange::Reply(Response response) {
  // The old value comes back, so of two racing threads one reads false and answers.
  if (answered_.exchange(true)) return;
  connection_->Answer(std::move(response));
}

void Exchange::TakeOver(std::function<void(boost::asio::ip::tcp::socket)> take) {
  if (answered_.exchange(true)) return;
  HandOverAs<boost::asio::ip::tcp>(*connection_, std::move(take));
}

void Exchange::TakeOver(std::function<void(boost::asio::local::stream_protocol::socket)> take) {
  if (answered_.exchange(true)) return;
  HandOverAs<boost::asio::local::stream_protocol>(*connection_, std::move(take));
}

void Exchange::Drop() {
  if (answered_.exchange(true)) return;
  connection_->Abandon();
}

}  // namespace mac::http
