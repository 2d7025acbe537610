// core/hibernation.h — the hibernation file of the system drive and switching hibernation.
#pragma once

#include <cstdint>
#include <string>

// <system drive>:\hiberfil.sys, the drive being the first letter of gSystemFolder.
std::wstring HiberfilPath();
bool HiberfilExists();
// Its size in bytes; 0 when it does not exist.
std::int64_t GetHiberfilSize();
// Starts "powercfg -h on" or "... off" hidden in the System folder without waiting; true when
// it started.
bool SetHibernation(bool enable);
