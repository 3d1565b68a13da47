# The last string is never closed: the syntax check must reject this file.
W 'cs' 'Win32_ComputerSystem' @('Name','Model')
Write-Output '@@step=Disks'
Write-Output ('@@ERR=' + $tag)
Write-Output '@@end
