# Assembles the stand-in product image (run with cmake -P by the
# product_image target):
#   IMAGE     the image directory to fill
#   FILES     the folder of the product's source files (scripts, projects)
#   BINARIES  the product's own built stand-ins (network layer, engine)
#   MAKERS    the repository and utility libraries, where built
cmake_minimum_required(VERSION 3.21)

# Stored LZ-compressed under their plain names. Only files whose installed
# form always comes from one of the library's expanding copies qualify: the
# UML-tool scripts, which are used from the tool's own folder. Data files and
# templates stay in the installation directory when it is also the System
# Data Path, so they are shipped plain.
set(COMPRESSED OLTObject.pm UO_Import_from_Orlimet_product.pm)

# Only the tables the product ships: the project lists, the master data and
# the #blp files are made by the person using Tarnwick, and a setup that
# shipped them would overwrite that person's own during a reinstallation.
set(DATA_FILES reports.tbl saverprt.win sqldial.tbl unfcdtyp.tbl)
set(TEMPLATE_FILES vbtabst.frx vbcntrls.vbt vbcode.bas vbmdiwin.frx vbmdiwin.vbt vbproj.vbt
    vbrline.frx vbrline.vbt vbtabns.frx vbtabns.vbt standard.vbt vbtabst.vbt)

set(STAGING ${IMAGE}.staging)
file(REMOVE_RECURSE ${STAGING})
file(MAKE_DIRECTORY ${STAGING} ${IMAGE})

# Data files and templates: small text files that say what they are, with a
# repeated body so that compression has something to do.
foreach(name ${DATA_FILES} ${TEMPLATE_FILES})
  if(name IN_LIST DATA_FILES)
    set(kind "data file")
  else()
    set(kind "template")
  endif()
  set(body "; ${name}: Tarnwick 6.3 ${kind}, as shipped\r\n")
  foreach(row RANGE 1 8)
    string(APPEND body "Entry${row}=Tarnwick ${kind} ${name} row ${row}\r\n")
  endforeach()
  file(WRITE ${STAGING}/${name} "${body}")
endforeach()

file(COPY ${FILES}/data DESTINATION ${STAGING})
file(GLOB scripts ${FILES}/scripts/*)
foreach(file ${scripts} ${BINARIES} ${MAKERS})
  if(file)
    file(COPY ${file} DESTINATION ${STAGING})
  endif()
endforeach()

find_program(MSCOMPRESS mscompress REQUIRED)
foreach(name ${COMPRESSED})
  # mscompress writes NAME_ beside NAME.
  execute_process(COMMAND ${MSCOMPRESS} ${name} WORKING_DIRECTORY ${STAGING}
    RESULT_VARIABLE failed)
  set(packed ${name}_)
  if(failed OR NOT EXISTS ${STAGING}/${packed})
    message(FATAL_ERROR "mscompress failed on ${name}")
  endif()
  file(RENAME ${STAGING}/${packed} ${STAGING}/${name})
endforeach()

# Move the result in, touching only what changed; drop what is gone. The
# stamp beside the image changes whenever the image does: what packs the
# image depends on it.
set(changed FALSE)
file(GLOB_RECURSE staged RELATIVE ${STAGING} ${STAGING}/*)
file(GLOB_RECURSE present RELATIVE ${IMAGE} ${IMAGE}/*)
foreach(name ${present})
  if(NOT name IN_LIST staged)
    file(REMOVE ${IMAGE}/${name})
    set(changed TRUE)
  endif()
endforeach()
foreach(name ${staged})
  get_filename_component(dir ${IMAGE}/${name} DIRECTORY)
  file(MAKE_DIRECTORY ${dir})
  file(SHA256 ${STAGING}/${name} new)
  set(old "")
  if(EXISTS ${IMAGE}/${name})
    file(SHA256 ${IMAGE}/${name} old)
  endif()
  if(NOT new STREQUAL old)
    file(COPY_FILE ${STAGING}/${name} ${IMAGE}/${name})
    set(changed TRUE)
  endif()
endforeach()
file(REMOVE_RECURSE ${STAGING})
if(changed OR NOT EXISTS ${IMAGE}.stamp)
  file(TOUCH ${IMAGE}.stamp)
endif()
