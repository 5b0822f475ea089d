#pragma once
// The methods of the planners' tools, beside the screens' nine (Mac03000Methods.h).
namespace mac::rdm {

inline constexpr const char* GetAlcanceFaixas = "GetAlcanceFaixas";
inline constexpr const char* GetSubGrupoDatas = "GetSubGrupoDatas";
inline constexpr const char* GetSubGrupoVoo = "GetSubGrupoVoo";
inline constexpr const char* SetCopiaRegras = "SetCopiaRegras";
inline constexpr const char* GetHistoricoSubGrupo = "GetHistoricoSubGrupo";

}  // namespace mac::rdm
