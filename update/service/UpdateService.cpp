#include "update/service/UpdateService.h"
