# Checks the include graph between the layers: the system's code (src/) includes only the public headers of the
# platform layer, never its internals or its test seams; the platform layer includes nothing of src/, and only the
# test-only libraries include their own headers (the game's binary links none of them).
# Run by CTest: cmake -DVK_ROOT=<source root> -P CheckIncludes.cmake

cmake_minimum_required(VERSION 3.25)

# The headers through which the system reaches the platform layer.
set(publicPlatformHeaders
  platform/audio/AlsaErrorLog.h platform/audio/AudioBackend.h platform/audio/AudioLog.h platform/audio/AudioTypes.h
  platform/audio/Avrt.h
  platform/audio/ComRuntime.h
  platform/audio/IAudioClient.h platform/audio/IAudioClock.h
  platform/audio/IAudioRenderClient.h platform/audio/IMMDevice.h platform/audio/IMMDeviceEnumerator.h
  platform/audio/IUnknown.h platform/audio/Win32Event.h
  platform/codepage/CodePage.h platform/crt/CrtRand.h platform/files/OpenFailure.h platform/files/PathRules.h
  platform/files/RegularFileStream.h platform/filetime/FileTime.h
  platform/kit/KitDraw.h platform/kit/KitFile.h platform/kit/KitHooks.h platform/kit/KitInput.h platform/kit/KitText.h
  platform/kit/KitWin32.h platform/kit/KitWindow.h
  platform/kitsound/KitSound.h platform/resample/RateConverter.h platform/resample/VariableRateResampler.h)

set(faults "")

function(quoted_includes file out)
  file(STRINGS ${file} lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
  set(found "")
  foreach(line IN LISTS lines)
    string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]+)\".*" "\\1" header "${line}")
    list(APPEND found ${header})
  endforeach()
  set(${out} ${found} PARENT_SCOPE)
endfunction()

file(GLOB_RECURSE systemFiles ${VK_ROOT}/src/*.h ${VK_ROOT}/src/*.cpp)
foreach(file IN LISTS systemFiles)
  quoted_includes(${file} headers)
  foreach(header IN LISTS headers)
    file(RELATIVE_PATH where ${VK_ROOT} ${file})
    if(header MATCHES "^platform/" AND NOT header IN_LIST publicPlatformHeaders)
      string(APPEND faults "  ${where} includes ${header}: src/ uses only the platform's public headers\n")
    elseif(header MATCHES "^utility/testseams/" AND NOT where MATCHES "^src/utility/testseams/")
      string(APPEND faults "  ${where} includes ${header}: only tests and the test-only libraries use the test seams\n")
    endif()
  endforeach()
endforeach()

# The folders of the test-only libraries.
set(testOnly "^platform/(kit/testseams|audio/virtual)/")

file(GLOB_RECURSE platformFiles ${VK_ROOT}/platform/*.h ${VK_ROOT}/platform/*.cpp)
foreach(file IN LISTS platformFiles)
  quoted_includes(${file} headers)
  file(RELATIVE_PATH where ${VK_ROOT} ${file})
  foreach(header IN LISTS headers)
    if(NOT header MATCHES "^platform/")
      string(APPEND faults "  ${where} includes ${header}: platform/ includes nothing of the system above it\n")
    elseif(header MATCHES "${testOnly}" AND NOT where MATCHES "${testOnly}")
      string(APPEND faults "  ${where} includes ${header}: only tests and the test-only libraries use the test seams\n")
    endif()
  endforeach()
endforeach()

if(faults)
  message(FATAL_ERROR "Includes that cross the layers the wrong way:\n${faults}")
endif()
message(STATUS "The layers include each other only downwards.")
