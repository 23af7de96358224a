# Writes the service worker with the build's name: a hash of every file it
# keeps, so that any change to the page makes a new worker and a new cache.
#   cmake -DPAGE_DIR=... -DTEMPLATE=... -P stamp_worker.cmake
set(joined "")
foreach(name index.html page.js page.css drive.js plotkit.js plotkit.wasm manifest.webmanifest icon.png)
  file(SHA256 ${PAGE_DIR}/${name} one)
  string(APPEND joined ${one})
endforeach()
string(SHA256 build "${joined}")
string(SUBSTRING ${build} 0 16 PLOTKIT_PAGE_BUILD)
configure_file(${TEMPLATE} ${PAGE_DIR}/service-worker.js @ONLY)
