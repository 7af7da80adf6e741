#include "app/app.h"

wxIMPLEMENT_APP(velmora::orvisto::App);
