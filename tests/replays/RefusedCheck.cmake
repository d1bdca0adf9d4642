# A replay of a file that is not what it should be refuses with one line and a non-zero status:
# content that changed since the recording, another version's recording, a file that is no
# recording. (Cut and damaged files are the file format's own tests.)
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
set(R ${WORK}/run.bzreplay)
execute_process(COMMAND ${PROGRAM} --headless --data-dir ${WORK}/data --record ${R} --seed 7 --autoplay --seconds 3
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "recording failed (${rc}):\n${out}\n${err}")
endif()

function(refused name expected)
  execute_process(COMMAND ${PROGRAM} --headless ${ARGN} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(rc EQUAL 0)
    message(FATAL_ERROR "${name}: the replay was played:\n${err}")
  endif()
  if(NOT err MATCHES "${expected}")
    message(FATAL_ERROR "${name}: expected \"${expected}\" in:\n${err}")
  endif()
  string(REGEX MATCHALL "Replay [^\n]*" lines "${err}")
  list(LENGTH lines n)
  if(NOT n EQUAL 1)
    message(FATAL_ERROR "${name}: expected one line about the replay, got ${n}:\n${err}")
  endif()
endfunction()

# A copy of the assets with one scene's bytes changed (a line added at its end): it still loads,
# but it is not what was played.
file(COPY ${ASSETS}/ DESTINATION ${WORK}/assets)
file(APPEND ${WORK}/assets/scenes/Run.json "\n")
refused("changed content" "recorded on other content" --replay ${R} --assets ${WORK}/assets)
refused("a file that is no recording" "not a replay file" --replay ${WORK}/assets/tuning.json)

# The same recording as another version of the program wrote it (its version text changed and
# its checksum made right again): refused, naming both versions.
set(relabel [=[
import struct, sys
data = open(sys.argv[1], 'rb').read()[:-8]
n = struct.unpack_from('<I', data, 10)[0]
other = b'0.0.0-other'
body = data[:10] + struct.pack('<I', len(other)) + other + data[14 + n:]
h = 0xcbf29ce484222325
for b in body:
    h = ((h ^ b) * 0x100000001b3) & 0xffffffffffffffff
open(sys.argv[2], 'wb').write(body + struct.pack('<Q', h))
]=])
execute_process(COMMAND python3 -c "${relabel}" ${R} ${WORK}/other-version.bzreplay RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "could not write the other version's file")
endif()
refused("another version" "recorded by blitzorb 0.0.0-other and this is" --replay ${WORK}/other-version.bzreplay)
