# Copies the page's static files next to the compiled game and writes the service worker with a
# build id (a hash of what it caches), so a new build replaces the cached copy of the old one.
foreach(f ${FILES})
  configure_file(${SRC}/${f} ${OUT}/${f} COPYONLY)
endforeach()
set(_ids "")
foreach(f timberhaven.js timberhaven.wasm timberhaven.data ${FILES})
  file(SHA256 ${OUT}/${f} _h)
  string(APPEND _ids "${_h}")
endforeach()
string(SHA256 _id "${_ids}")
string(SUBSTRING ${_id} 0 16 BUILD_ID)
configure_file(${SRC}/sw.js ${OUT}/sw.js @ONLY)
