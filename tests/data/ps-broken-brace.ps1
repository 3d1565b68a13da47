# The function's closing brace is missing: the syntax check must reject this file.
function Out-Obj {
    param($tag, $objs, $props)
    foreach ($o in @($objs)) {
        Write-Output ('@@' + $tag)
    }

W 'cs' 'Win32_ComputerSystem' @('Name','Model')
Write-Output '@@end'
