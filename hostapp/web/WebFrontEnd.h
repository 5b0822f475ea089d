#pragma once
// The browser front end: the page draws the host's windows from the state this front end
// sends after every event, and sends back the user's keys and clicks, which become the
// application's input here, on the one user-interface thread. The network runs on its own
// thread and only queues what arrives. A page that (re)connects gets the whole state; after
// that only the forms that changed travel. Each state names, as "ack", the last of the page's
// numbered messages handled before it was made (hostapp/web/InputAcks.h).
#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <ostream>
#include <string>
#include <vector>

#include "hostapp/FrontEnd.h"
#include "hostapp/HostInput.h"
#include "hostapp/KeyTable.h"
#include "hostapp/RowSelection.h"
#include "hostapp/web/BrowserEvent.h"
#include "hostapp/web/InputAcks.h"
#include "hostapp/web/TextMetrics.h"
#include "hostapp/web/WebEndpoint.h"
#include "platform/ui/Forms.h"

namespace mac::hostapp::web {

class WebServer;

class WebFrontEnd : public FrontEnd, public TEventSource {
public:
  // secret: required of the page when set; printed with the address to open (written to out)
  // when printSecret is set.
  WebFrontEnd(WebEndpoint endpoint, std::optional<std::string> secret, bool printSecret, std::ostream& out);
  ~WebFrontEnd() override;

  int Run(HostSession& session) override;
  bool Pump() override;

  // For the dialog service: a box drawn over everything while it is pushed (its JSON made
  // anew at each send) with the keys the status line shows under it (none for a box that
  // reads no keys), and the next event of the user.
  void PushOverlay(std::function<std::string()> json, std::vector<KeyHint> keys = {});
  void PopOverlay();
  // Sends what changed, then waits for the user's next event.
  BrowserEvent NextEvent();
  // Sends what changed since the last send (everything to a page that just connected).
  void SendState();
  // A message to the page from any thread, past the state (for the busy box's clock while
  // the user-interface thread waits in a call).
  void SendAside(std::string message);

private:
  struct Arrival {
    bool Connected = false;  // a page connected
    std::string Text;        // else a message
  };
  void Queue(Arrival a);
  Arrival Take();
  void Handle(const BrowserEvent& ev);
  std::vector<KeyHint> StatusKeys();

  WebEndpoint endpoint_;
  std::optional<std::string> secret_;
  bool printSecret_;
  std::ostream& out_;
  std::unique_ptr<WebServer> server_;
  std::mutex mutex_;
  std::condition_variable arrived_;
  std::deque<Arrival> arrivals_;

  TextMetrics metrics_;
  HostInput input_;
  RowSelection marks_;
  struct Overlay {
    std::function<std::string()> Json;
    std::vector<KeyHint> Keys;
  };
  std::vector<Overlay> overlays_;
  // What the page holds: each form's and each control's entry as last sent, the menu and the
  // boxes.
  std::map<std::string, std::string> sentForms_;
  std::map<std::string, std::map<std::string, std::string>> sentControls_;
  std::vector<std::string> sentOrder_;
  std::string sentRest_;
  std::set<std::string> requestedFonts_;
  bool wholeStateDue_ = true;
  long serial_ = 0;
  InputAcks acks_;
};

}  // namespace mac::hostapp::web

namespace mac::hostapp::web {

// The front end for `--web ADDRESS`. The secret is read from the file MAC_HOST_WEB_TOKEN_FILE
// names when it is set (and then required on any address); else on an address other than
// loopback a fresh one is made and printed once with the address; on loopback and a Unix
// socket none is needed. Throws std::invalid_argument on a bad address.
std::unique_ptr<FrontEnd> MakeWebFrontEnd(const std::string& address, std::ostream& out);

}  // namespace mac::hostapp::web
