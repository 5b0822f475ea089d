/*
 * Defines the field lists that describe each packet's columns. The order is part of the contract:
 * PacketQuery binds result columns by position, so a query must select its columns in the order of
 * its layout. Each function returns a reference to a constant built on its first call, which C++
 * guarantees to happen once even among threads.
 */
#include "appserver/PacketLayouts.h"

namespace mac::appserver {

namespace {

// Only text fields carry a size; numbers and dates pass 0.
PacketField Text(const char* name, int size) { return {name, FieldType::String, size}; }
PacketField Number(const char* name) { return {name, FieldType::Float, 0}; }
PacketField Date(const char* name) { return {name, FieldType::DateTime, 0}; }

}  // namespace

const PacketLayout& PesqCiaLayout() {
  static const PacketLayout layout{Text("CDCIA", 4), Text("SGCIA", 5), Text("NMCIA", 50)};
  return layout;
}

const PacketLayout& PesqVooLayout() {
  static const PacketLayout layout{Text("CDFILIAL", 4), Text("CDCIA", 4), Text("NRVOO", 5)};
  return layout;
}

const PacketLayout& PesqTrechoLayout() {
  static const PacketLayout layout{Text("CDFILIAL", 4), Text("CDCIA", 4), Text("NRVOO", 5),
                                   Text("CDTRECHO", 4), Text("TRECHO", 13)};
  return layout;
}

// DTVOO stands before CDSERVICO here and CDCLASSE near the end, unlike in SubGrupoLayout, so a
// column list cannot be carried over from one query to the other.
const PacketLayout& ServicoLayout() {
  static const PacketLayout layout{
      Text("CDFILIAL", 4),  Text("CDCIA", 4),      Text("NRVOO", 5),
      Text("CDTRECHO", 4),  Date("DTVOO"),         Text("CDSERVICO", 10),
      Text("CDARVPROD", 20), Text("NMPRODUTO", 50), Text("SGCLASSE", 5),
      Text("CDCLASSE", 4),  Number("QTSERVPREVPROD")};
  return layout;
}

const PacketLayout& SubGrupoLayout() {
  static const PacketLayout layout{
      Text("CDFILIAL", 4),     Text("CDCIA", 4),         Text("NRVOO", 5),
      Text("CDTRECHO", 4),     Text("CDCLASSE", 4),      Date("DTVOO"),
      Text("CDSERVICO", 10),   Text("CDSUBGRUPO", 10),   Text("CDARVPROD", 20),
      Text("NMPRODUTO", 50),   Number("VRPROPAXPROD"),   Number("VRLOADSGPROD"),
      Number("QTSUBGRUPPROD"), Number("CONFIGSUBGRUPO"), Text("IDPROPSGPROD", 1)};
  return layout;
}

const PacketLayout& PropVarSgLayout() {
  static const PacketLayout layout{Text("CDSERVICO", 10), Text("CDSUBGRUPO", 10),
                                   Number("QTPAXINI"), Number("QTPAXFIN"), Number("QTSUBGRUPO")};
  return layout;
}

// Repeats the two bounds of PropVarSgLayout without the service, subgroup and quantity.
const PacketLayout& VdQtPaxLayout() {
  static const PacketLayout layout{Number("QTPAXINI"), Number("QTPAXFIN")};
  return layout;
}

}  // namespace mac::appserver
