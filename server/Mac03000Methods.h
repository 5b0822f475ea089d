#pragma once
// The remote data module the check-list screens talk to, and its methods.
namespace mac::rdm {

inline constexpr const char* kServerName = "Mac03000.rdmManCheckListAb";

inline constexpr const char* GetCompanhia = "GetCompanhia";
inline constexpr const char* GetPesqVoo = "GetPesqVoo";
inline constexpr const char* GetPesqTrecho = "GetPesqTrecho";
inline constexpr const char* GetServico = "GetServico";
inline constexpr const char* GetSubGrupo = "GetSubGrupo";
inline constexpr const char* SetSubGrupo = "SetSubGrupo";
inline constexpr const char* GetPropVarSg = "GetPropVarSg";
inline constexpr const char* GetVdPax = "GetVdPax";
inline constexpr const char* SetPropVarSg = "SetPropVarSg";

}  // namespace mac::rdm
