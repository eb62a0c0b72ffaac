# Build settings. The defaults are obviously fake development values; a real build passes its own
# with -D... at configure time. Nothing real is ever committed.
set(NIMBO_API_BASE_URL "https://api.nimbo.test/api/v2" CACHE STRING "UI module: API base URL (https + API host + /api/v2)")
set(NIMBO_APP_URL_HOST "nimbo.test" CACHE STRING "Host part of the app's own tavlin:// URLs")
set(NIMBO_API_HOST "api.nimbo.test" CACHE STRING "Extensions: API host")
set(NIMBO_LOG_HOST "log.nimbo.test" CACHE STRING "Extensions: logging host")
set(NIMBO_MOBILE_WEB_HOST "m.nimbo.test" CACHE STRING "Mobile web host of help pages")
set(NIMBO_HELP_PAGE_URL "https://m.nimbo.test/page2/help-beans" CACHE STRING "UI module: beans help page")
set(NIMBO_HELP_PAGE_ID "help-funding" CACHE STRING "Help page id under /page2/ on the mobile web host")
set(NIMBO_DOWNSIZING_HELP_PAGE_ID "help-downsizing" CACHE STRING "Help page id of the group downsizing statistics under /page2/ on the mobile web host")
set(NIMBO_KEY_NAME "devkeyname0" CACHE STRING "11-character ASCII name that unmasks the key material")
set(NIMBO_API_KEY_MASKED "4f5fbfe660b569bd5c0cea7b51a3de4f1142dd8dccd1d1d1d1d1d1d1d1d1d199" CACHE STRING "API key, 32 masked bytes as hex")
set(NIMBO_SECRET_MASKED "4f5fbfe672a063e2521dbe660ffc9a52" CACHE STRING "Signing secret, 16 masked bytes as hex")
set(NIMBO_CHECK_CONSTANT "dev-check-constant-000" CACHE STRING "22-character check constant of delivery reports")

configure_file(${PROJECT_SOURCE_DIR}/config/build_settings.hpp.in
               ${PROJECT_BINARY_DIR}/generated/config/build_settings.hpp @ONLY)
