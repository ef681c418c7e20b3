# Installs the browser tests' npm packages from the committed lock into DEST, once per lock: puppeteer-core only
# drives the system's Chromium, so no browser is downloaded (PUPPETEER_SKIP_DOWNLOAD) and no install script runs.
file(MAKE_DIRECTORY ${DEST})
file(SHA256 ${SOURCE}/package-lock.json lock)
if(EXISTS ${DEST}/installed.stamp)
  file(READ ${DEST}/installed.stamp had)
  if(had STREQUAL lock AND EXISTS ${DEST}/node_modules/puppeteer-core/package.json)
    return()
  endif()
endif()
configure_file(${SOURCE}/package.json ${DEST}/package.json COPYONLY)
configure_file(${SOURCE}/package-lock.json ${DEST}/package-lock.json COPYONLY)
set(ENV{PUPPETEER_SKIP_DOWNLOAD} 1)
execute_process(COMMAND ${NPM} ci --ignore-scripts --no-audit --no-fund --loglevel=error
                WORKING_DIRECTORY ${DEST} RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "web: npm ci in ${DEST} failed (${rc})")
endif()
file(WRITE ${DEST}/installed.stamp ${lock})
