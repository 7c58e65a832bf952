# The site's service worker, written from its template after every build:
# the list of every file in the site folder, and a hash of their names and
# contents (and of the template) that names the worker's cache, so that a
# build that changes any file is a new worker with a new cache.  The worker
# is rewritten only when it changes.
#
#   cmake -DKNIFEEDGE_SITE_DIR=SITE -DKNIFEEDGE_WORKER_TEMPLATE=web/service-worker.js -P web_offline.cmake
if(NOT IS_DIRECTORY "${KNIFEEDGE_SITE_DIR}" OR NOT EXISTS "${KNIFEEDGE_WORKER_TEMPLATE}")
  message(FATAL_ERROR "usage: cmake -DKNIFEEDGE_SITE_DIR=SITE -DKNIFEEDGE_WORKER_TEMPLATE=FILE -P web_offline.cmake")
endif()
set(worker service-worker.js)
file(GLOB_RECURSE files LIST_DIRECTORIES false RELATIVE "${KNIFEEDGE_SITE_DIR}" "${KNIFEEDGE_SITE_DIR}/*")
list(REMOVE_ITEM files ${worker})
list(SORT files)
file(SHA256 "${KNIFEEDGE_WORKER_TEMPLATE}" digest)
set(summary "${worker} ${digest}\n")
# The page itself also under the folder's own address.
set(KNIFEEDGE_SITE_FILES "'./'")
foreach(file ${files})
  file(SHA256 "${KNIFEEDGE_SITE_DIR}/${file}" digest)
  string(APPEND summary "${file} ${digest}\n")
  string(APPEND KNIFEEDGE_SITE_FILES ", './${file}'")
endforeach()
string(SHA256 KNIFEEDGE_SITE_HASH "${summary}")
string(SUBSTRING "${KNIFEEDGE_SITE_HASH}" 0 16 KNIFEEDGE_SITE_HASH)
configure_file("${KNIFEEDGE_WORKER_TEMPLATE}" "${KNIFEEDGE_SITE_DIR}/${worker}" @ONLY)
