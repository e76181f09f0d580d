# Copies the page's files next to horizon.js / horizon.wasm and writes the
# service worker with a cache name that changes whenever any file of the build
# does, so that an installed page picks up a new build and drops the old cache.
#   cmake -DSRC=<apps/web> -DOUT=<build>/web -DVERSION=<app version> -P finish_page.cmake
foreach(f index.html manifest.webmanifest)
  configure_file(${SRC}/${f} ${OUT}/${f} COPYONLY)
endforeach()
set(hashed "")
foreach(f index.html manifest.webmanifest horizon.js horizon.wasm icon-192.png icon-512.png)
  file(SHA256 ${OUT}/${f} h)
  string(APPEND hashed "${h}")
endforeach()
string(SHA256 build_hash "${hashed}")
string(SUBSTRING "${build_hash}" 0 12 build_hash)
set(EH_CACHE_NAME "event-horizon-${VERSION}-${build_hash}")
configure_file(${SRC}/sw.js.in ${OUT}/sw.js @ONLY)
