#include "Classes/Services/ServicesClasses.h"

#include "Classes/Services/AdsAndAnalyticsSettings.h"
#include "Classes/Services/CloudWebServices.h"

void RegisterServicesClassImplementations()
{
    RegisterAdsAndAnalyticsClassImplementations();
    RegisterCloudWebServicesClassImplementation();
}
