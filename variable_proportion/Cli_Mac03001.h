#pragma once
// Unit Cli_Mac03001: the variable proportion dialog, MAC03001, opened modally from the
// subgroup grid of MAC03000 for a subgroup whose proportion type is "3".

namespace mac {

class TfrmPropSGProd;

// The dialog while it exists; not cleared on close: go by Cli_Mac03001::boStCriado.
extern TfrmPropSGProd* frmPropSGProd;

namespace Cli_Mac03001 {
// True exactly while an instance of the dialog exists.
extern bool boStCriado;
}  // namespace Cli_Mac03001

// Builds the dialog for MAC03000's current subgroup (anew after a close) and shows it
// modally; returns once the dialog has been closed.
void CriaPropSGProd();

}  // namespace mac
