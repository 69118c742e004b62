// AdPlug's song database, which every player reads as it is made; none is set. AdPlug defines it
// in adplug.cpp beside its list of every player, which the browser's CMF player alone leaves out.
#include <adplug/adplug.h>

CAdPlugDatabase* CAdPlug::database = nullptr;
