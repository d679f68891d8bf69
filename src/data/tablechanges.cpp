#include "tablechanges.h"
