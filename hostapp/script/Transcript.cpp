/*
 * Records a script run as lines of text on one stream: each public method puts its own prefix
 * before what it is given and hands the result to Line, which writes it. Free text from dialogs
 * passes through Quote first.
 */
#include "hostapp/script/Transcript.h"

namespace mac::hostapp::script {

std::string Quote(std::string_view text) {
  std::string out = "\"";
  for (char c : text) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (c == '\n') {
      // A line feed becomes a backslash and an n, and a carriage return is dropped, so texts with
      // CR LF and with LF give the same line.
      out += "\\n";
    } else if (c != '\r') {
      out += c;
    }
  }
  return out + "\"";
}

void Transcript::Line(std::string_view text) {
  out_ << text << '\n';
  // Flushed at every line, so that a reader on a pipe sees it at once and it is not lost if the
  // program dies.
  out_.flush();
}

void Transcript::Step(std::string_view text) { Line("> " + std::string(text)); }

void Transcript::DialogCall(const TDialogCall& call) {
  switch (call.Kind) {
    case TDialogCallKind::MessageBox:
      Line("message " + std::string(MsgDlgTypeName(call.Type)) + " " + Quote(call.Text));
      break;
    case TDialogCallKind::Exception:
      Line("error " + Quote(call.Text));
      break;
    case TDialogCallKind::PickList:
      Line("lookup " + Quote(call.Title) + " " + std::to_string(call.RowCount));
      break;
    case TDialogCallKind::BusyOn:
      Line("busy " + std::to_string(call.BusyKind));
      break;
    case TDialogCallKind::BusyOff:
      Line("busy off");
      break;
  }
}

void Transcript::ExpectOk() { Line("expect ok"); }

void Transcript::ExpectFailed(std::string_view found) { Line("expect FAILED: " + std::string(found)); }

void Transcript::StepFailed(std::string_view why) { Line("step FAILED: " + std::string(why)); }

void Transcript::Refused(std::string_view why) { Line("refused: " + std::string(why)); }

void Transcript::Detail(std::string_view line) { Line("  " + std::string(line)); }

}  // namespace mac::hostapp::script
