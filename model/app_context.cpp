/*
 * Holds the one shared settings object, built on first call.
 */
#include "model/app_context.h"

AppContext& App()
{
    static AppContext context;
    return context;
}
