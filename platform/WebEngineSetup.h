#pragma once
// Process-wide browser settings; call prepareWebEngine() before the application object exists
// and applyNetworkSettings() right after.
namespace tandor {

// Chromium switches: no sound and none of the browser's own background traffic. The process model
// stays Chromium's own (a renderer per page), so that one stuck page stalls no other pane.
void prepareWebEngine();
// Every request, of the panes and of direct fetches, goes through the system's proxy settings
// (http_proxy on Linux).
void applyNetworkSettings();

}  // namespace tandor
